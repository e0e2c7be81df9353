# Makes the page one file: each <script src="NAME"></script> of the page
# becomes a <script> holding NAME's text, so that the page opens alone from
# disk and loads in one request. Run with cmake -P:
#   -DPAGE=the page, -DFOLDER=where its scripts are, -DOUT=the file made.
file(READ "${PAGE}" html)
string(REGEX MATCHALL "<script src=\"[^\"]+\"></script>" tags "${html}")
foreach(tag IN LISTS tags)
  string(REGEX REPLACE "^<script src=\"([^\"]+)\".*" "\\1" name "${tag}")
  file(READ "${FOLDER}/${name}" script)
  # Inside <script> only these could end the script early or change how the
  # rest is read; built code never holds them, and would be refused if it did.
  string(TOLOWER "${script}" lower)
  foreach(unsafe "</script" "<!--" "<script")
    string(FIND "${lower}" "${unsafe}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${name} holds ${unsafe}, which cannot stand inside <script>")
    endif()
  endforeach()
  string(REPLACE "${tag}" "<script>\n${script}\n</script>" html "${html}")
endforeach()
file(WRITE "${OUT}" "${html}")
