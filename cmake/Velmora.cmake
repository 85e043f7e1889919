# velmora_library(NAME DIRS d1 d2 ... DEPS ...): one static library from the .cpp files of the
# listed folders (not their subfolders). Folders that do not exist yet are skipped.
function(velmora_library name)
  cmake_parse_arguments(L "" "" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS L_DIRS)
    file(GLOB s CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_DEPS})
  target_compile_definitions(${name} PUBLIC VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# One test program per folder under tests/ that holds *Test.cpp files; tests/support is the
# shared helper library every test program links.
function(velmora_tests)
  file(GLOB support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
  if(NOT support)
    set(support ${CMAKE_CURRENT_BINARY_DIR}/velmora_testsupport_empty.cpp)
    file(WRITE ${support} "")
  endif()
  add_library(velmora_testsupport STATIC ${support})
  # Whole archives: components and start-up hooks register themselves from static initialisers.
  target_link_libraries(velmora_testsupport PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,velmora_game>"
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,velmora_platform>" GTest::gtest GTest::gmock)
  target_include_directories(velmora_testsupport PUBLIC ${PROJECT_SOURCE_DIR})

  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*Test.cpp)
  set(dirs)
  foreach(t IN LISTS tests)
    get_filename_component(d ${t} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d IN LISTS dirs)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${d})
    string(REPLACE "/" "_" exe "${rel}_tests")
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*Test.cpp)
    add_executable(${exe} ${srcs})
    target_link_libraries(${exe} PRIVATE velmora_testsupport GTest::gtest_main)
    gtest_discover_tests(${exe}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "VELMORA_ASSETS=${PROJECT_SOURCE_DIR}/assets")
  endforeach()
endfunction()
