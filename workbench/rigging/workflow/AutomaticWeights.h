#pragma once

#include <string>
#include <vector>

#include "BindControl.h"
#include "BoneHeat.h"
#include "Document.h"
#include "HostSkeleton.h"

// Binding the document's meshes to its skeletons with automatic weights
// (bone heat, BoneHeat.h). Each mesh node is bound to the skeleton that
// holds it: the one whose box (its joints' box, grown by a quarter of its
// largest side every way) holds the centre of the mesh's box, the nearest
// centre among several; else the skeleton whose box is nearest. A node is
// bound as a whole, all its triangle primitives as one surface, in the
// world. All the nodes bound to one skeleton are bound together, as one
// character: the body, the clothes over it and the eyes in its head see
// each other, and vertices of different nodes at one place weigh alike.
//
// A mesh that several nodes show cannot be bound (its weights would have
// to suit every copy): it is left out with a note. Nothing is changed here:
// the outcome holds the document's bindings as they would be, for the
// caller to put in place as one step of the undo history.

struct BindOutcome {
    std::string problem;               // why nothing can be bound, or empty
    bool cancelled = false;            // stopped through the control: nothing bound
    std::vector<MeshBinding> bindings;  // the document's bindings once bound
    std::vector<std::string> notes;    // meshes left out, and why
    std::size_t meshNodes = 0, triangles = 0;  // bound now
    BoneHeatTimes times;               // summed over the meshes
    double seconds = 0;                // the whole binding
};

// `control` hears the share done now and then, and can stop the binding
// (BindControl.h); it may run on a thread of its own, reading the document
// and the skeleton, which nothing may change meanwhile.
BindOutcome BindAutomaticWeights(const Document& document, const HostSkeleton& skeleton,
                                 const BindControl& control = {});

// The document's bindings once unbound: only those the workbench could not
// redo stay (a file's binding saved in a pose), each with a note saying so.
struct UnbindOutcome {
    std::vector<MeshBinding> bindings;
    std::vector<std::string> notes;
    std::size_t unbound = 0;
};
UnbindOutcome Unbound(const Document& document);

// "Bound 1 mesh (95024 triangles) with automatic weights in 0.84 s"
std::string BindText(const BindOutcome& outcome);
// "Stages: Laplacian 0.05 s, visibility 0.10 s, factorization 0.31 s, solves 0.20 s"
std::string BindStagesText(const BindOutcome& outcome);
