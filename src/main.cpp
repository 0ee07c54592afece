#include <cstdio>

// Start-up arrives with the GUI layer; until then the executable says so and fails.
int main(int, char**) {
    std::fprintf(stderr, "quarlin: the application window is not built yet\n");
    return 2;
}
