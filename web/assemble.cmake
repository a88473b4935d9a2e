# Lays out the site folder and writes the single file: the page with its two
# scripts inline (the game's with its wasm inside) and the font's notice as a
# comment. The site also gets the web app manifest, its icons and the offline
# worker, whose version is a digest of every other file of the site, so that any
# change makes a new version the page announces; the single file has none of them.
cmake_minimum_required(VERSION 3.20)
file(MAKE_DIRECTORY ${SITE_DIR}/site)
set(SITE_FILES index.html page.js settings.js reader.js tesselmoravine.js tesselmoravine.wasm FONT-NOTICE.txt manifest.webmanifest
    icon-192.png icon-512.png icon-maskable-512.png)
file(COPY ${PAGE}/index.html ${PAGE}/page.js ${PAGE}/settings.js ${PAGE}/reader.js ${PAGE}/manifest.webmanifest ${SCRIPT} ${WASM} ${SITE_NOTICE}
     ${ICONS_DIR}/icon-192.png ${ICONS_DIR}/icon-512.png ${ICONS_DIR}/icon-maskable-512.png
     DESTINATION ${SITE_DIR}/site)

set(digests "")
foreach(name ${SITE_FILES})
  file(SHA256 ${SITE_DIR}/site/${name} digest)
  string(APPEND digests "${digest}")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(quoted "")
foreach(name ${SITE_FILES})
  list(APPEND quoted "'${name}'")
endforeach()
list(JOIN quoted ", " SITE_FILES_LIST)
file(READ ${PAGE}/sw.js worker)
string(REPLACE "@SITE_VERSION@" "${SITE_VERSION}" worker "${worker}")
string(REPLACE "@SITE_FILES@" "${SITE_FILES_LIST}" worker "${worker}")
file(WRITE ${SITE_DIR}/site/sw.js.new "${worker}")
file(COPY_FILE ${SITE_DIR}/site/sw.js.new ${SITE_DIR}/site/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${SITE_DIR}/site/sw.js.new)

file(READ ${PAGE}/index.html html)
file(READ ${PAGE}/page.js page_js)
file(READ ${PAGE}/settings.js settings_js)
file(READ ${PAGE}/reader.js reader_js)
file(READ ${SINGLE_SCRIPT} game_js)
file(READ ${SITE_NOTICE} notice)
# The single file links to nothing beside it.
string(REGEX REPLACE "<!-- site-only -->.*<!-- /site-only -->\n" "" html "${html}")
# Inline scripts end at the first "</script", wherever it stands.
foreach(script page_js settings_js reader_js game_js)
  string(REPLACE "</script" "<\\/script" ${script} "${${script}}")
endforeach()
string(REPLACE "--" "- -" notice "${notice}")
string(REPLACE "<script src=\"page.js\"></script>" "<script>\n${page_js}</script>" html "${html}")
string(REPLACE "<script src=\"settings.js\"></script>" "<script>\n${settings_js}</script>" html "${html}")
string(REPLACE "<script src=\"reader.js\"></script>" "<script>\n${reader_js}</script>" html "${html}")
string(REPLACE "<script src=\"tesselmoravine.js\"></script>" "<script>\n${game_js}</script>" html "${html}")
string(REPLACE "<head>" "<head>\n<!--\n${notice}-->" html "${html}")
file(WRITE ${SITE_DIR}/tesselmoravine.html "${html}")
