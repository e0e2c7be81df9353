/* Ends with status 3 and no output. */
int main(void) { return 3; }
