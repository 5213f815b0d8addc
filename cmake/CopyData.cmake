# Copies every file under SOURCE to the same place under DESTINATION, writing only the files whose
# contents differ, and removes from DESTINATION what an earlier copy put there but SOURCE no longer
# has. MANIFEST keeps the list of files copied, relative to both folders; files of DESTINATION that
# came from elsewhere (the generated art and music) are never touched.
cmake_minimum_required(VERSION 3.16)

file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/*)
list(SORT files)
foreach(f ${files})
  configure_file(${SOURCE}/${f} ${DESTINATION}/${f} COPYONLY)
endforeach()

if(EXISTS ${MANIFEST})
  file(STRINGS ${MANIFEST} before)
  foreach(f ${before})
    if(NOT f IN_LIST files AND EXISTS ${DESTINATION}/${f})
      message(STATUS "Removing res/${f}, which data/ no longer has")
      file(REMOVE ${DESTINATION}/${f})
    endif()
  endforeach()
endif()
string(REPLACE ";" "\n" listed "${files}")
file(WRITE ${MANIFEST} "${listed}\n")
