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
  add_executable(${exe} ${tests})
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
