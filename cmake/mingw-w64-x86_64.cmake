# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (posix threads, for std::thread).
# The libraries come from the static prefix that scripts/build-windows.sh builds; everything links
# statically, so the program needs only Windows' own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "")

if(DEFINED ENV{QUILLFEN_WINDOWS_PREFIX})
  set(QUILLFEN_WINDOWS_PREFIX $ENV{QUILLFEN_WINDOWS_PREFIX})
else()
  get_filename_component(QUILLFEN_WINDOWS_PREFIX ${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps/prefix
                         ABSOLUTE)
endif()

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${QUILLFEN_WINDOWS_PREFIX})
set(CMAKE_PREFIX_PATH ${QUILLFEN_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives only, never the DLL import libraries beside them (FindZLIB would take
# Debian's libz.dll.a).
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ZLIB_LIBRARY /usr/x86_64-w64-mingw32/lib/libz.a CACHE FILEPATH "")

# The prefix acts as the system's include and library folders, as /usr does on Linux.
set(CMAKE_C_FLAGS_INIT "-isystem ${QUILLFEN_WINDOWS_PREFIX}/include")
set(CMAKE_CXX_FLAGS_INIT "-isystem ${QUILLFEN_WINDOWS_PREFIX}/include")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -L${QUILLFEN_WINDOWS_PREFIX}/lib")

set(ENV{PKG_CONFIG_LIBDIR} ${QUILLFEN_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_EXECUTABLE pkg-config CACHE FILEPATH "")
