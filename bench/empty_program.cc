// The yardstick of the start-up benchmark: a C++ program that does nothing,
// linked with the C++ runtime as every C++ program is.
int main() {}
