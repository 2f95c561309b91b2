# Unity build (off by default): with QIR_UNITY_BATCH above 1 the .cpp files
# of a layer or of a test program are compiled in batches of that many files,
# one compile per batch, so the Qt and GoogleTest headers are parsed once per
# batch instead of once per file; a changed file recompiles its batch. A
# batch includes its files by their path below the checkout, so clones in
# other folders share the compiler cache. The files of a batch share one
# translation unit: a name one of them defines at file scope (static, in an
# unnamed namespace) clashes with the same name of another file of the batch,
# and the files of QIR_UNITY_ALONE are compiled on their own for that. Not
# yet safe: where two files of a batch define file-scope functions of one
# name with different parameters, or one of them has a `using namespace`,
# a call can silently bind to the other file's function (the suite fails).
set(QIR_UNITY_BATCH 1 CACHE STRING "Source files per compile of a layer or a test program (1: each on its own)")
include(${CMAKE_CURRENT_LIST_DIR}/QirUnityAlone.cmake)
function(qir_unity out target)
  set(result "")
  set(batch "")
  set(count 0)
  set(n 0)
  set(dir ${CMAKE_BINARY_DIR}/unity)
  foreach(f ${ARGN})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
    if(NOT f MATCHES "\\.cpp$" OR QIR_UNITY_BATCH LESS 2)
      list(APPEND result ${f})
      continue()
    endif()
    # A file compiled on its own keeps its place in the batches, so the
    # other batches stay as they are.
    if(rel IN_LIST QIR_UNITY_ALONE)
      list(APPEND result ${f})
    else()
      string(APPEND batch "#include \"${rel}\"\n")
    endif()
    math(EXPR count "${count} + 1")
    if(count EQUAL QIR_UNITY_BATCH)
      if(batch)
        qir_unity_write(${dir}/${target}_${n}.cpp "${batch}")
        list(APPEND result ${dir}/${target}_${n}.cpp)
      endif()
      math(EXPR n "${n} + 1")
      set(batch "")
      set(count 0)
    endif()
  endforeach()
  if(batch)
    qir_unity_write(${dir}/${target}_${n}.cpp "${batch}")
    list(APPEND result ${dir}/${target}_${n}.cpp)
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
# Writes a batch only when it changed, so a new configure rebuilds nothing.
function(qir_unity_write path content)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${path} "${content}")
endfunction()

# One static library per layer folder. Sources are picked up from the folder
# itself (not its sub-folders), so a new unit needs no edit here.
function(qir_layer dir)
  cmake_parse_arguments(L "" "NAME" "DEPS" ${ARGN})
  if(L_NAME)
    set(name ${L_NAME})
  else()
    string(REPLACE "/" "_" name ${dir})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  qir_unity(srcs qir_${name} ${srcs})
  add_library(qir_${name} STATIC ${srcs})
  target_include_directories(qir_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(qir_${name} PUBLIC ${L_DEPS})
  if("Qt6::Widgets" IN_LIST L_DEPS)
    set_target_properties(qir_${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# One test program per tests/ sub-folder, built from all its *_test.cpp files
# (a new file needs no edit here). CTest runs each test in a process of its
# own, under its own name, labelled with its file below tests/ without the
# extension ("documents/AcctDocument_test"). Before the program is compiled,
# qir_test_scope_check refuses files of the folder that define the same name
# at namespace scope, share a fixture suite or register a global environment
# for the whole program (cmake/TestScopeCheck.cpp).
function(qir_tests dir)
  cmake_parse_arguments(T "GUI" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.h)
  string(REPLACE "/" "_" exe ${dir})
  set(exe ${exe}_tests)
  qir_unity(srcs ${exe} ${tests})
  add_executable(${exe} ${srcs})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${exe}.scope)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND qir_test_scope_check ${stamp} ${CMAKE_SOURCE_DIR} ${tests}
                     DEPENDS qir_test_scope_check ${tests} ${headers}
                     COMMENT "Checking the test files of ${exe}" VERBATIM)
  add_custom_target(${exe}_scope DEPENDS ${stamp})
  add_dependencies(${exe} ${exe}_scope)
  add_dependencies(qir_tests ${exe})
  if(T_GUI)
    # GUI tests get their own main: the application object and the guards against hanging.
    set_target_properties(${exe} PROPERTIES AUTOMOC ON)
    set(main qir_test_gui_main)
  else()
    set(main qir_test_main)
  endif()
  target_link_libraries(${exe} PRIVATE ${T_LIBS} qir_test_support ${main} GTest::gmock)
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60
                       # One variable per property: the discovery script splits lists.
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                  ENVIRONMENT_MODIFICATION "QIR_SAMPLES_DIR=set:${QIR_SAMPLES_DIR}")
  # The file labels, from the tests the discovery above wrote.
  set(labels ${CMAKE_CURRENT_BINARY_DIR}/${exe}_labels.cmake)
  add_custom_command(TARGET ${exe} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${exe}>
                             "-D CTEST_FILE=${CMAKE_CURRENT_BINARY_DIR}/${exe}[1]_tests.cmake"
                             -D OUT=${labels} -P ${CMAKE_SOURCE_DIR}/cmake/QirTestLabels.cmake
                     VERBATIM)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${exe}_labels_include.cmake
       "if(EXISTS \"${labels}\")\n  include(\"${labels}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${exe}_labels_include.cmake)
endfunction()
