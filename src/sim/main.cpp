#include <cstdio>

int main() {
  std::puts("kora-sim: module simulator");
  return 0;
}
