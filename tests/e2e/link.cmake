# The serial link against kora-sim on a pseudo-terminal.
kora_test(NAME link_line_test LABEL e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_line_test.cpp
  TIMEOUT 120)
add_dependencies(link_line_test kora-sim)
