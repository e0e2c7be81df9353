# Makes the page one file: each <script src="NAME"></script> of the page
# becomes a <script> holding NAME's text (the page's own, beside it, less its
# comments, or else the build's, from FOLDER), so that the page opens alone from disk and
# loads in one request. Then writes the page's policy: its
# Content-Security-Policy allows exactly the scripts and the style that the
# page now holds, by their SHA-256, in place of @SCRIPTS@ and @STYLES@.
# With HEADERS, the same policy goes into a _headers file too, which some
# static hosts (Netlify, Cloudflare Pages) read to send it as an HTTP header.
# Where a script names the integrity of a file beside the page
# (@INTEGRITY:NAME@), it is filled in. Run with cmake -P:
#   -DPAGE=the page, -DFOLDER=where its scripts are, -DOUT=the file made,
#   -DHEADERS=the _headers file made (if wanted).

# The SHA-256 digest HEX in base64, as a policy and an integrity name it.
function(base64_digest hex out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  set(encoded "")
  # 32 bytes: ten groups of three bytes, four characters each, then the
  # last two bytes as three characters and a '='.
  foreach(at RANGE 0 60 6)
    string(SUBSTRING "${hex}" ${at} 6 group)
    string(LENGTH "${group}" length)
    if(length EQUAL 4)
      math(EXPR value "0x${group} << 8")
      set(characters 3)
    else()
      math(EXPR value "0x${group}")
      set(characters 4)
    endif()
    foreach(shift 18 12 6 0)
      if(characters GREATER 0)
        math(EXPR index "(${value} >> ${shift}) & 63")
        string(SUBSTRING "${alphabet}" ${index} 1 character)
        string(APPEND encoded "${character}")
        math(EXPR characters "${characters} - 1")
      endif()
    endforeach()
  endforeach()
  set(${out} "${encoded}=" PARENT_SCOPE)
endfunction()

# The SHA-256 of TEXT, as a policy names it.
function(policy_hash text out)
  string(SHA256 hex "${text}")
  base64_digest(${hex} digest)
  set(${out} "'sha256-${digest}'" PARENT_SCOPE)
endfunction()

# In the variable named SCRIPTNAME, a script's @INTEGRITY:NAME@ becomes the integrity of the file NAME that
# stands beside the page (from the page's folder, or else the build's,
# FOLDER): a page asks for its own build's files, and a host or a kept copy
# that gives another build's is refused. Empty where the build has no such
# file (the WebAssembly inside the page).
function(fill_integrity scriptName out)
  string(REGEX MATCHALL "@INTEGRITY:[^@]+@" wanted "${${scriptName}}")
  list(REMOVE_DUPLICATES wanted)
  set(text "${${scriptName}}")
  foreach(placeholder IN LISTS wanted)
    string(REGEX REPLACE "^@INTEGRITY:(.*)@$" "\\1" file "${placeholder}")
    set(integrity "")
    foreach(where "${pageFolder}" "${FOLDER}")
      if(integrity STREQUAL "" AND EXISTS "${where}/${file}")
        file(SHA256 "${where}/${file}" hex)
        base64_digest(${hex} digest)
        set(integrity "sha256-${digest}")
      endif()
    endforeach()
    string(REPLACE "${placeholder}" "${integrity}" text "${text}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${PAGE}" html)
get_filename_component(pageFolder "${PAGE}" DIRECTORY)
set(scripts "")
string(REGEX MATCHALL "<script src=\"[^\"]+\"></script>" tags "${html}")
foreach(tag IN LISTS tags)
  string(REGEX REPLACE "^<script src=\"([^\"]+)\".*" "\\1" name "${tag}")
  set(source "${pageFolder}")
  if(NOT EXISTS "${source}/${name}")
    set(source "${FOLDER}")
  endif()
  file(READ "${source}/${name}" script)
  fill_integrity(script script)
  # The page's own scripts go in without their comments, which every
  # browser would fetch before the first prompt and none reads: the lines
  # that are comments, and a comment after code (" // " to the line's end;
  # the page's scripts hold it in no string).
  if(source STREQUAL pageFolder)
    string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "" script "${script}")
    string(REGEX REPLACE "[ \t]+// [^\n]*" "" script "${script}")
  endif()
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
  policy_hash("\n${script}\n" hash)
  list(APPEND scripts "${hash}")
endforeach()

# The page's one style sheet.
string(FIND "${html}" "<style>" start)
string(FIND "${html}" "</style>" end)
if(start EQUAL -1 OR end EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no <style>")
endif()
math(EXPR start "${start} + 7")
math(EXPR length "${end} - ${start}")
string(SUBSTRING "${html}" ${start} ${length} style)
policy_hash("${style}" styles)

list(JOIN scripts " " scripts)
foreach(placeholder SCRIPTS STYLES)
  string(FIND "${html}" "@${placeholder}@" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE}'s policy has no @${placeholder}@")
  endif()
endforeach()
string(REPLACE "@SCRIPTS@" "${scripts}" html "${html}")
string(REPLACE "@STYLES@" "${styles}" html "${html}")
file(WRITE "${OUT}" "${html}")

if(HEADERS)
  string(REGEX MATCH "http-equiv=\"Content-Security-Policy\" content=\"([^\"]+)\"" policy "${html}")
  file(WRITE "${HEADERS}" "# The page's Content-Security-Policy, which it also carries itself, for\n"
                          "# hosts that read this file (Netlify, Cloudflare Pages) to send as a header.\n"
                          "/\n  Content-Security-Policy: ${CMAKE_MATCH_1}\n"
                          "/index.html\n  Content-Security-Policy: ${CMAKE_MATCH_1}\n")
endif()
