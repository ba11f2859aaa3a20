# Test Frames, Check Project and the Tools menu.
find_package(Qt6 REQUIRED COMPONENTS Test)
kora_test(NAME workbench_dialogs_test LABEL gui
  SOURCES workbench_dialogs_test.cpp app_gui_support.cpp
  LIBS kora_gui Qt6::Test)
# Emulate Module over a loopback socket, and its Tools menu entry.
kora_test(NAME emulate_module_test LABEL gui
  SOURCES emulate_module_test.cpp app_gui_support.cpp
  LIBS kora_gui Qt6::Test)
kora_test(NAME frames_from_capture_test LABEL gui
  SOURCES frames_from_capture_test.cpp app_gui_support.cpp
  LIBS kora_gui Qt6::Test)
