// The carrier of the try-out tree's shared precompiled header (cmake/TryoutBuild.cmake).
