// GLSL 3.30 sources of GL33Device's programs.
#pragma once

namespace engine::gl33_shaders {

// Declares the GLSL sources as constant pointers to constant text, in vertex and fragment pairs,
// one pair for each program.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kListVertex;
extern const char* const kListFragment;

}  // namespace engine::gl33_shaders
