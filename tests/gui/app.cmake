find_package(Qt6 REQUIRED COMPONENTS Test)

kora_test(NAME app_window_test LABEL gui
  SOURCES app_main_window_test.cpp app_gui_support.cpp
  LIBS kora_gui Qt6::Test)
kora_test(NAME app_dialogs_test LABEL gui
  SOURCES app_dialogs_test.cpp app_gui_support.cpp
  LIBS kora_gui Qt6::Test)

# Not a test: writes a PNG of the main window and of each dialog, to look at.
#   build/bin/app_screenshots <folder>
add_executable(app_screenshots app_screenshots.cpp)
target_link_libraries(app_screenshots PRIVATE kora_gui kora_test_support)
kora_test(NAME app_editing_test LABEL gui
  SOURCES app_editing_test.cpp app_gui_support.cpp
  LIBS kora_gui Qt6::Test)

# The language of the session, and every dialog with no text cut in English and
# Korean at the scale factors of common screens.
kora_test(NAME language_test LABEL gui SOURCES language_test.cpp app_gui_support.cpp
  LIBS kora_gui Qt6::Test)
set_tests_properties(language_test PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;LANG=C;LC_ALL=;LC_MESSAGES=;LANGUAGE=;KORA_EXPECT_LANGUAGE=English")
add_test(NAME language_test_korean COMMAND language_test --gtest_filter=LanguageTest.FollowsTheSession)
set_tests_properties(language_test_korean PROPERTIES LABELS gui ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;LANG=ko_KR.UTF-8;LC_ALL=;LC_MESSAGES=;LANGUAGE=;KORA_EXPECT_LANGUAGE=Korean")
foreach(_scale 1.5 2)
  add_test(NAME language_test_scale_${_scale} COMMAND language_test --gtest_filter=*Cut*)
  set_tests_properties(language_test_scale_${_scale} PROPERTIES LABELS gui ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${_scale};LANG=C;LC_ALL=;LANGUAGE=")
endforeach()

# The running editor read through the accessibility bus, as a screen reader
# reads it, in English and in Korean; SKIPPED where the tools are missing.
foreach(_language english korean)
  set(_argument "")
  if(_language STREQUAL "korean")
    set(_argument --korean)
  endif()
  add_test(NAME accessibility_${_language}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/accessibility_test.sh $<TARGET_FILE:kora-editor> ${_argument})
  set_tests_properties(accessibility_${_language} PROPERTIES LABELS gui SKIP_RETURN_CODE 77
    TIMEOUT 400)
endforeach()

# Every window on a 1600x1000 screen at scale 2: no least size nor opening size
# beyond the screen.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/screen_1600x1000.json
  "{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, \"width\": 1600, \"height\": 1000, "
  "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n")
add_test(NAME language_test_small_screen COMMAND language_test --gtest_filter=*Fit*Screen*)
set_tests_properties(language_test_small_screen PROPERTIES LABELS gui ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_BINARY_DIR}/screen_1600x1000.json;QT_SCALE_FACTOR=2;LANG=C;LC_ALL=;LANGUAGE=")
