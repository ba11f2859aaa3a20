find_package(Qt6 REQUIRED COMPONENTS Test)
kora_test(NAME remote_setting_dialog_test LABEL gui SOURCES remote_setting_dialog_test.cpp
  LIBS Qt6::Test)
