// A loadable module that is not a component: it lacks createInterfaceObject.
extern "C" __attribute__((visibility("default"))) int unrelatedExport() {
  return 7;
}
