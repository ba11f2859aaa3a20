kora_test(NAME remote_e2e_test LABEL e2e SOURCES remote_e2e_test.cpp TIMEOUT 120)
