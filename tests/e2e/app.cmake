# The editor's window over kora-sim on a pseudo-terminal.
find_package(Qt6 REQUIRED COMPONENTS Test)
kora_test(NAME app_exit_test LABEL e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_exit_test.cpp
  LIBS kora_gui Qt6::Test TIMEOUT 120)
add_dependencies(app_exit_test kora-sim)
kora_test(NAME app_port_test LABEL e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_port_test.cpp
  LIBS kora_gui Qt6::Test TIMEOUT 120)
add_dependencies(app_port_test kora-sim)
