// Linked with one application library whole (cmake/Veltora.cmake,
// veltora_layer_check): building this proves the library needs nothing
// beyond the libraries it declares.
int main() { return 0; }
