#include <cstdio>

namespace app {
void RegisterGame();
}

int main() {
  app::RegisterGame();
  std::puts("skorrin");
  return 0;
}
