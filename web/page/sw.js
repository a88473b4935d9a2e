// The site's worker: on the first visit it keeps every file of this version of
// the site, and from then on serves them from there, so the game plays with no
// network. The build writes the version (a digest of the files) and their list
// in. A new version installs beside the old one and waits: the page says so and
// takes it over only when the player asks (the message 'take-over').
'use strict';

const VERSION = '@SITE_VERSION@';
const FILES = [@SITE_FILES@];
const CACHE = `tesselmoravine-${VERSION}`;

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) =>
        cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((n) => n.startsWith('tesselmoravine-') && n !== CACHE)
            .map((n) => caches.delete(n))))
        .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
    if (event.data === 'take-over') self.skipWaiting();
});

// The site's own files from the cache, the page itself for its folder's address;
// anything else from the network as usual.
self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET') return;
    const url = new URL(request.url);
    if (url.origin !== self.location.origin) return;
    const scope = new URL(self.registration.scope);
    const path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
    if (path === null) return;
    const file = path === '' ? 'index.html' : path;
    if (!FILES.includes(file)) return;
    event.respondWith(caches.open(CACHE).then((cache) => cache.match(file)).then((hit) => hit || fetch(request)));
});
