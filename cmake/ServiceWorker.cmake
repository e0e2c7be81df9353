# Writes the page's service worker OUT from IN, its copy's name made from
# the page's files (FILES), so that it changes with every build of them.
#   cmake -DIN=sw.js.in -DOUT=sw.js -DFILES="index.html;diagonala-js.js" -P cmake/ServiceWorker.cmake
set(sums "")
foreach(file IN LISTS FILES)
  file(SHA256 "${file}" sum)
  string(APPEND sums "${sum}")
endforeach()
string(SHA256 BUILD "${sums}")
string(SUBSTRING "${BUILD}" 0 16 BUILD)
configure_file("${IN}" "${OUT}" @ONLY)
