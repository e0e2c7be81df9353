// A missing semicolon.
int main() { return 0 }
