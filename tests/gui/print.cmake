find_package(Qt6 REQUIRED COMPONENTS Test)
kora_test(NAME print_view_test LABEL gui SOURCES print_view_test.cpp LIBS Qt6::Test)
target_include_directories(print_view_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../print)
