/*
 * Selects a vector path by overwriting detail::g_vector_path, which keeps it until overwritten
 * again.
 */
#include "testing/vector_paths.h"

namespace kx::testing {

void use_vector_path(VectorPath path) { detail::g_vector_path = path; }

}  // namespace kx::testing
