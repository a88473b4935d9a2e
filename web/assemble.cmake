# Lays out the site folder and writes the single file: the page with its two
# scripts inline (the game's with its wasm inside) and the font's notice as a comment.
file(MAKE_DIRECTORY ${SITE_DIR}/site)
file(COPY ${PAGE}/index.html ${PAGE}/page.js ${SCRIPT} ${WASM} ${SITE_NOTICE} DESTINATION ${SITE_DIR}/site)

file(READ ${PAGE}/index.html html)
file(READ ${PAGE}/page.js page_js)
file(READ ${SINGLE_SCRIPT} game_js)
file(READ ${SITE_NOTICE} notice)
# Inline scripts end at the first "</script", wherever it stands.
foreach(script page_js game_js)
  string(REPLACE "</script" "<\\/script" ${script} "${${script}}")
endforeach()
string(REPLACE "--" "- -" notice "${notice}")
string(REPLACE "<script src=\"page.js\"></script>" "<script>\n${page_js}</script>" html "${html}")
string(REPLACE "<script src=\"tesselmoravine.js\"></script>" "<script>\n${game_js}</script>" html "${html}")
string(REPLACE "<head>" "<head>\n<!--\n${notice}-->" html "${html}")
file(WRITE ${SITE_DIR}/tesselmoravine.html "${html}")
