// Placeholder for a layer that has no unit yet.
