// Test support is mostly header-only; this file keeps the library non-empty.
namespace vl::test {
int supportLibraryAnchor = 0;
}
