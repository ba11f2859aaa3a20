# The online dialogs.
find_package(Qt6 REQUIRED COMPONENTS Test)
kora_test(NAME link_dialogs_test LABEL gui SOURCES link_dialogs_test.cpp app_gui_support.cpp
  LIBS kora_gui Qt6::Test)
kora_test(NAME link_commands_test LABEL gui SOURCES link_commands_test.cpp app_gui_support.cpp
  LIBS kora_gui kora_sim Qt6::Test)
kora_test(NAME lock_wait_dialog_test LABEL gui SOURCES lock_wait_dialog_test.cpp LIBS kora_gui Qt6::Test)
