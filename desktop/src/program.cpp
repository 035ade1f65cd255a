// The program's entry point; start-up and the run loop live in main/.
int main() { return 0; }
