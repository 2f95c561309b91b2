# Unity build: the .cpp files of a layer or of a test program are compiled in
# batches of up to QIR_UNITY_BATCH files, one compile per batch, so the Qt and
# GoogleTest headers are parsed once per batch instead of once per file; a
# changed file recompiles its batch. QIR_UNITY_BATCH=1 compiles file by file.
# A batch includes its files by their path below the checkout, so clones in
# other folders share the compiler cache.
#
# The files of a batch share one translation unit, so the batches are planned
# at configure time by the unity mode of cmake/TestScopeCheck.cpp: two files
# share a batch only when neither one's own names (static or unnamed-namespace
# declarations, aliases, enumerators, macros, definitions its headers do not
# declare) occur in the other file or in the project headers it includes; a
# file with a using-directive outside function bodies goes last in its batch;
# files including a header that gives each file an object of its own do not
# share a batch; a file that defines a macro before an #include, declares a
# Qt meta-object or reaches __BASE_FILE__ compiles on its own. Before a target is compiled, its batches are checked
# against the files as they are now; when they no longer fit, the build stops
# with the files and the name, and the next build plans them anew.
set(QIR_UNITY_BATCH 8 CACHE STRING "Source files per compile of a layer or a test program (1: each on its own)")
set(QIR_UNITY_DIR ${CMAKE_BINARY_DIR}/unity)
if(QIR_UNITY_BATCH GREATER 1)
  # The planner is built here, at configure time, with the host compiler.
  set(QIR_UNITY_TOOL ${QIR_UNITY_DIR}/qir_unity_plan)
  set(tool_src ${CMAKE_SOURCE_DIR}/cmake/TestScopeCheck.cpp)
  file(MAKE_DIRECTORY ${QIR_UNITY_DIR})
  if(NOT EXISTS ${QIR_UNITY_TOOL} OR ${tool_src} IS_NEWER_THAN ${QIR_UNITY_TOOL})
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -O1 ${tool_src} -o ${QIR_UNITY_TOOL}
                    RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "The unity planner did not compile:\n${error}")
    endif()
  endif()
  # A check that finds a batch out of date touches this file: the next build
  # re-runs CMake, which plans the batches anew.
  set(QIR_UNITY_REPLAN ${QIR_UNITY_DIR}/replan)
  if(NOT EXISTS ${QIR_UNITY_REPLAN})
    file(TOUCH ${QIR_UNITY_REPLAN})
  endif()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tool_src} ${QIR_UNITY_REPLAN})
endif()

# Replaces the .cpp files of `target` in ${out} by its batch files (other
# files pass through) and checks the batches before the target compiles.
function(qir_unity out target)
  if(NOT QIR_UNITY_BATCH GREATER 1)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(result "")
  set(rels "")
  foreach(f ${ARGN})
    if(f MATCHES "\\.cpp$")
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
      list(APPEND rels ${rel})
    else()
      list(APPEND result ${f})
    endif()
  endforeach()
  set(plan ${QIR_UNITY_DIR}/${target}.plan)
  execute_process(COMMAND ${QIR_UNITY_TOOL} --unity-plan ${plan} ${CMAKE_SOURCE_DIR} ${QIR_UNITY_BATCH} ${rels}
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  RESULT_VARIABLE status OUTPUT_VARIABLE summary ERROR_VARIABLE error
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Planning the unity batches of ${target} failed:\n${error}")
  endif()
  message(STATUS "Unity batches of ${target}: ${summary}")
  # "<batch> <file>" lines; "- <file>" compiles on its own.
  file(STRINGS ${plan} lines)
  set(current "")
  set(content "")
  foreach(line IN LISTS lines ITEMS "end -")
    string(REGEX MATCH "^([^ ]+) (.*)$" _ "${line}")
    set(key ${CMAKE_MATCH_1})
    set(rel ${CMAKE_MATCH_2})
    if(content AND NOT key STREQUAL current)
      qir_unity_write(${QIR_UNITY_DIR}/${target}_${current}.cpp "${content}")
      list(APPEND result ${QIR_UNITY_DIR}/${target}_${current}.cpp)
      set(content "")
    endif()
    if(key STREQUAL "end")
      break()
    elseif(key STREQUAL "-")
      list(APPEND result ${CMAKE_SOURCE_DIR}/${rel})
    else()
      string(APPEND content "#include \"${rel}\"\n")
    endif()
    set(current ${key})
  endforeach()
  set(stamp ${QIR_UNITY_DIR}/${target}.checked)
  list(TRANSFORM rels PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${QIR_UNITY_TOOL} --unity-check ${stamp} ${CMAKE_SOURCE_DIR} ${plan}
                             ${QIR_UNITY_REPLAN} ${stamp}.d
                     DEPENDS ${QIR_UNITY_TOOL} ${plan} ${files}
                     DEPFILE ${stamp}.d
                     WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                     COMMENT "Checking the unity batches of ${target}" VERBATIM)
  add_custom_target(${target}_unity DEPENDS ${stamp})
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
  if(TARGET qir_${name}_unity)
    add_dependencies(qir_${name} qir_${name}_unity)
  endif()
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
  if(TARGET ${exe}_unity)
    add_dependencies(${exe} ${exe}_unity)
  endif()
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
  # A test program starts once per test. Linked at a fixed address it needs no
  # start-up relocation of its own data: a quarter of a sanitized start.
  target_link_options(${exe} PRIVATE -no-pie)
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
