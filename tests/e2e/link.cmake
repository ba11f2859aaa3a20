# The serial link against kora-sim on a pseudo-terminal.
kora_test(NAME link_line_test LABEL e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_line_test.cpp
  TIMEOUT 120)
add_dependencies(link_line_test kora-sim)
kora_test(NAME link_cli_test LABEL e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_cli_test.cpp
  TIMEOUT 120)
add_dependencies(link_cli_test kora-sim kora)
# kora through ser2net in front of kora-sim.
kora_test(NAME device_server_test LABEL e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_server_test.cpp
  TIMEOUT 120)
add_dependencies(device_server_test kora-sim kora)
kora_test(NAME deploy_test LABEL e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/deploy_test.cpp
  TIMEOUT 120)
add_dependencies(deploy_test kora-sim kora)
kora_test(NAME link_cli_results_test LABEL e2e
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_cli_results_test.cpp TIMEOUT 120)
add_dependencies(link_cli_results_test kora-sim kora)
# One line, one user: kora runs on one line wait for each other.
kora_test(NAME port_lock_e2e_test LABEL e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/port_lock_e2e_test.cpp
  TIMEOUT 120)
add_dependencies(port_lock_e2e_test kora-sim kora)
# Two users on one line: skipped (77) where it does not run as root.
kora_test(NAME port_lock_users_test LABEL e2e
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/port_lock_users_test.cpp TIMEOUT 120)
add_dependencies(port_lock_users_test kora-sim kora)
set_tests_properties(port_lock_users_test PROPERTIES SKIP_RETURN_CODE 77)
kora_test(NAME quick_verify_test LABEL e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/quick_verify_test.cpp
  TIMEOUT 120)
add_dependencies(quick_verify_test kora-sim kora)
