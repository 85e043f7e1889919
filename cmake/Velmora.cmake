# velmora_folder(LINKS target...): the static library of this folder's .cpp files (not its
# subfolders), named velmora_<path with _> (platform/ui: velmora_platform_ui). Its links are the
# folders it may include: scripts/check-includes fails on any other include, and configuring fails
# when the links form a cycle. A .cpp file added to the folder is picked up by itself.
function(velmora_folder)
  cmake_parse_arguments(L "" "" "LINKS" ${ARGN})
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "velmora_${dir}")
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Velmora::Deps ${L_LINKS})
  target_compile_definitions(${name} PUBLIC VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  list(JOIN L_LINKS " " links)
  set_property(GLOBAL APPEND PROPERTY VELMORA_LAYERING "${name} ${dir} ${links}")
endfunction()

# velmora_group(NAME target...): one name for several folders' libraries.
function(velmora_group name)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${ARGN})
  list(JOIN ARGN " " links)
  set_property(GLOBAL APPEND PROPERTY VELMORA_LAYERING "${name} - ${links}")
endfunction()

# Writes the declared link graph for scripts/check-includes and tests it with the suite. A cycle
# in the links stops the configure step itself.
function(velmora_layering_check)
  get_property(lines GLOBAL PROPERTY VELMORA_LAYERING)
  list(JOIN lines "\n" text)
  set(graph ${PROJECT_BINARY_DIR}/layering.txt)
  file(WRITE ${graph} "${text}\n")
  set(check ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake)
  execute_process(COMMAND ${CMAKE_COMMAND} -DGRAPH=${graph} -DCYCLES_ONLY=ON -P ${check}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The folders' links must not form a cycle:\n${out}")
  endif()
  if(VELMORA_TESTS)
    add_test(NAME layering.IncludesFollowLinks
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DGRAPH=${graph} -P ${check})
    # The check itself: a small graph with a cycle must be refused, the cycle named.
    add_test(NAME layering.CyclesAreRefused
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/tests/cmake
              -DGRAPH=${PROJECT_SOURCE_DIR}/tests/cmake/link-cycle.txt -P ${check})
    set_tests_properties(layering.CyclesAreRefused PROPERTIES PASS_REGULAR_EXPRESSION
      "link cycle: velmora_b -> velmora_c -> velmora_d -> velmora_b .*1 cycle\\(s\\)")
  endif()
endfunction()

# One test program per folder under tests/ that holds *Test.cpp files; tests/support is the
# shared helper library every test program links, with the main() that makes each test's engine.
function(velmora_tests)
  file(GLOB support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
  add_library(velmora_testsupport STATIC ${support})
  target_link_libraries(velmora_testsupport PUBLIC velmora_app GTest::gtest GTest::gmock)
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
    target_link_libraries(${exe} PRIVATE velmora_testsupport)
    target_sources(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/app/SanitizerDefaults.cpp)
    gtest_discover_tests(${exe}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "VELMORA_ASSETS=${PROJECT_SOURCE_DIR}/assets")
  endforeach()

  if(TARGET app_tests)
    target_compile_definitions(app_tests PRIVATE VELMORA_EXE="$<TARGET_FILE:velmora>")
    add_dependencies(app_tests velmora)
    # The real window under a virtual display; skipped where xvfb-run or xdotool are missing.
    add_test(NAME e2e.WindowUnderXvfb
      COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/window-xvfb.sh $<TARGET_FILE:velmora> ${PROJECT_BINARY_DIR}/e2e/window)
    set_tests_properties(e2e.WindowUnderXvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
    # The colour panel: a real xdotool drag on the hue bar recolours the worn shirt.
    add_test(NAME e2e.ColourDragUnderXvfb
      COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/colour-drag-xvfb.sh $<TARGET_FILE:velmora> ${PROJECT_BINARY_DIR}/e2e/colour-drag)
    set_tests_properties(e2e.ColourDragUnderXvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
    # The wardrobe: the first click as the window shows, a tap wears, a hold and its badge delete.
    add_test(NAME e2e.WardrobeUnderXvfb
      COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/wardrobe-xvfb.sh $<TARGET_FILE:velmora> ${PROJECT_BINARY_DIR}/e2e/wardrobe)
    set_tests_properties(e2e.WardrobeUnderXvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
    # Keeping: export to the gallery, an import through the chooser, two suitcase slots saved,
    # the first opened (its outfit comes back) and the second deleted.
    add_test(NAME e2e.ExportAndSuitcaseUnderXvfb
      COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/keep-xvfb.sh $<TARGET_FILE:velmora> ${PROJECT_BINARY_DIR}/e2e/keep)
    set_tests_properties(e2e.ExportAndSuitcaseUnderXvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
    # The import pad with the real chooser (zenity) answered by xdotool typing a path.
    add_test(NAME e2e.ImportUnderXvfb
      COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/import-xvfb.sh $<TARGET_FILE:velmora> ${PROJECT_BINARY_DIR}/e2e/import)
    set_tests_properties(e2e.ImportUnderXvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
  endif()
endfunction()
