// Linked with the whole of one layer of the core and the layers below it only: a call from that layer
// to one above it is an undefined reference, and the build stops there.
int main() { return 0; }
