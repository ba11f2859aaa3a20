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
