# The 32-bit Windows build (i686): runs on every Windows from 7 SP1 on.
set(MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
