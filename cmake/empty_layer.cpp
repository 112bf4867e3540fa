// Placeholder source of a layer that has no sources yet, so that its library target exists and
// the layers above it can link it.
