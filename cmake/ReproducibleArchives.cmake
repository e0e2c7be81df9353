# Run by cpack once it has made the archives (CPACK_POST_BUILD_SCRIPTS),
# before it copies them out and writes their checksums: each archive made
# again by archive.py, so that it holds nothing of this build's times,
# owners, umask or file system order.
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND ${CPACK_DIAGONALA_PYTHON} ${CPACK_DIAGONALA_SOURCE_DIR}/cmake/archive.py
                          ${archive} ${CPACK_DIAGONALA_SOURCE_DIR}/debian/changelog
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${archive} could not be made reproducible")
  endif()
endforeach()
