#include <cstdio>

int main() {
  std::puts("kora: the Kora Editor command line");
  return 0;
}
