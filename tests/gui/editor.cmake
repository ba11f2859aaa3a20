find_package(Qt6 REQUIRED COMPONENTS Test)
kora_test(NAME frame_editor_dialog_test LABEL gui SOURCES frame_editor_dialog_test.cpp
  LIBS kora_gui Qt6::Test)
