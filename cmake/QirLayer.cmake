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

# One test executable per test file of a tests/ sub-folder, registered with CTest.
function(qir_tests dir)
  cmake_parse_arguments(T "GUI" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_test.cpp)
  foreach(t ${tests})
    get_filename_component(base ${t} NAME_WE)
    string(REPLACE "/" "_" prefix ${dir})
    set(exe ${prefix}_${base})
    add_executable(${exe} ${t})
    if(T_GUI)
      # GUI tests get their own main: the application object and the guards against hanging.
      set_target_properties(${exe} PROPERTIES AUTOMOC ON)
      set(main qir_test_gui_main)
    else()
      set(main GTest::gtest_main)
    endif()
    target_link_libraries(${exe} PRIVATE ${T_LIBS} qir_test_support ${main} GTest::gmock)
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60
                         # One variable per property: the discovery script splits lists.
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                    ENVIRONMENT_MODIFICATION "QIR_SAMPLES_DIR=set:${QIR_SAMPLES_DIR}")
  endforeach()
endfunction()
