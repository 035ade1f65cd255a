# Each module is its own static library: sources are <dir>/<name>/*.cpp (recursively), so a
# module grows by adding files, and a test builds only what it needs.
# Our own code builds without warnings (library headers are system includes, so theirs do not
# count). -Wshadow in full: App's methods are spread over many files, and a local named like one
# of its members is easy to misread.
# GCC 12 at -O3 (Release, also the Windows build) reports -Wrestrict, -Wstringop-overflow and
# -Wmaybe-uninitialized inside libstdc++'s string and vector code inlined into ours (for
# "text" + std::move(s), vector::insert, arrays of strings); they stay warnings there.
set(QUILLFEN_WARNINGS -Wall -Wextra -Wshadow -Werror
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>,$<CONFIG:Release>>:-Wno-error=restrict;-Wno-error=stringop-overflow;-Wno-error=maybe-uninitialized>)

# Where the build lays out what each module shows: <root>/<target>/public holds links to the
# module's public headers (the only include directory its users get), <root>/<target>/private a
# link to its own folder (so its sources and tests write "payload/dates.hpp"). No target has a
# source folder itself on its include path, so including another module's insides, or a public
# header of a module one does not depend on, fails to compile. A file finds a header beside it by
# its plain name, as in "unicode_tables.hpp".
set(QUILLFEN_HEADER_ROOT ${PROJECT_BINARY_DIR}/module-headers)

function(quillfen_link_header link target)
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${target} ${link} SYMBOLIC)
endfunction()

# PUBLIC_HEADERS are paths below dir that other modules may include (default: <name>.hpp).
# EXCLUDE is a regular expression of source paths left out (other platforms' code).
function(quillfen_module target dir name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS;PUBLIC_HEADERS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/${name}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT sources)
    # A module that has no code yet (or only a header) still links.
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/placeholders/${target}.cpp)
    file(WRITE ${placeholder} "// no sources yet\n")
    set(sources ${placeholder})
  endif()
  if(NOT ARG_PUBLIC_HEADERS AND EXISTS ${dir}/${name}.hpp)
    set(ARG_PUBLIC_HEADERS ${name}.hpp)
  endif()
  set(public_dir ${QUILLFEN_HEADER_ROOT}/${target}/public)
  set(private_dir ${QUILLFEN_HEADER_ROOT}/${target}/private)
  file(REMOVE_RECURSE ${QUILLFEN_HEADER_ROOT}/${target})
  file(MAKE_DIRECTORY ${public_dir} ${private_dir})
  foreach(header ${ARG_PUBLIC_HEADERS})
    if(NOT EXISTS ${dir}/${header})
      message(FATAL_ERROR "${target}: no public header ${dir}/${header}")
    endif()
    quillfen_link_header(${public_dir}/${header} ${dir}/${header})
  endforeach()
  if(IS_DIRECTORY ${dir}/${name})
    quillfen_link_header(${private_dir}/${name} ${dir}/${name})
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${public_dir} PRIVATE ${private_dir})
  target_compile_options(${target} PRIVATE ${QUILLFEN_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# A module's tests and benchmarks may look inside it.
function(quillfen_see_inside consumer module_target)
  target_include_directories(${consumer} PRIVATE ${QUILLFEN_HEADER_ROOT}/${module_target}/private)
endfunction()

# One GoogleTest program per test file; the module is the file name's prefix up to the first
# "_" (letters and digits, as in "i18n"), and <prefix>_EXTRA (set by the caller) names further
# libraries it needs. Tests named in QUILLFEN_LINUX_ONLY_TESTS (those of the Linux platform code
# and of the Linux program on Xvfb) are left out of the Windows build.
function(quillfen_tests dir library_prefix)
  file(GLOB test_files CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(test_file ${test_files})
    get_filename_component(stem ${test_file} NAME_WE)
    if(WIN32 AND stem IN_LIST QUILLFEN_LINUX_ONLY_TESTS)
      continue()
    endif()
    string(REGEX MATCH "^[a-z][a-z0-9]*" module ${stem})
    add_executable(${stem} ${test_file})
    target_compile_options(${stem} PRIVATE ${QUILLFEN_WARNINGS})
    target_link_libraries(${stem} PRIVATE ${library_prefix}${module} ${${module}_EXTRA}
                          quillfen_test_support GTest::gtest GTest::gmock GTest::gtest_main)
    quillfen_see_inside(${stem} ${library_prefix}${module})
    if(CMAKE_CROSSCOMPILING)
      # A whole test program is one test, run through CMAKE_CROSSCOMPILING_EMULATOR (Wine):
      # listing its cases would start Wine once more per program at build time.
      add_test(NAME ${stem} COMMAND ${stem})
      set_tests_properties(${stem} PROPERTIES TIMEOUT 600)
    else()
      gtest_discover_tests(${stem} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
    endif()
  endforeach()
endfunction()
