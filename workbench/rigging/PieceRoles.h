#pragma once

#include <cstdint>
#include <vector>

#include <Eigen/Core>

#include "BoneVisibility.h"
#include "MeshPieces.h"

// How each separate piece of a mesh (connected after welding) is weighted.
enum class PieceRole {
    Heat,     // bone heat over its own surface, from the bones it sees
    OneBone,  // lies along one bone (a forearm's shell, a helmet): that bone's joint alone
    Small,    // an eye, a tooth, a button: the body's weights at its centre, all its vertices alike
    Blind,    // sees no bone (clothes over the body): each vertex the body's weights nearest to it
};

struct PieceRoles {
    std::vector<PieceRole> role;       // per piece
    std::vector<std::uint16_t> joint;  // per piece: its joint, for OneBone
    std::vector<Eigen::Vector3d> centre;  // per piece: the centre of its box
};

// A piece under this share of the character's size across (the largest
// side of its box) is small: eyes, teeth, buttons, rivets. One that lies
// along a bone is rigid on that bone like any other piece.
constexpr double kSmallPiece = 0.05;
// A piece lies along a bone that runs through it (the bone's point nearest
// the centre of the piece's box lies in the box) when none of its vertices
// lies past the bone's ends by more than this share of the bone's length:
// a shell round the upper arm reaches over the shoulder and the elbow, a
// helmet below the head's joint. Of several such
// bones, one that ends inside the piece's box (a ball or a socket round a
// joint sits on the bone that ends there, the parent's), then the one
// nearest the piece's centre.
constexpr double kPastBoneEnd = 0.25;
// A piece sees the bones when at least this share of its surface does;
// less, and it lies over the body (clothes, a cape), and the little of it
// that sees past the body's edge would pull all of it to its bones.
constexpr double kSeeingShare = 0.5;

// The roles the pieces' shapes decide: along one bone, or small; every
// other piece is Heat until SeeingRoles says what it sees. `pieceOf` gives
// each vertex's piece (kNoPiece for none); the character's size is the
// largest side of its box.
PieceRoles ChoosePieceRoles(const TriangleMesh& mesh, const std::vector<std::uint32_t>& pieceOf, std::size_t pieceCount,
                            const std::vector<BoneSegment>& bones, double characterSize);

// A Heat piece that sees too little (`seeingShare`: per piece, the share of
// its surface that sees a bone) becomes Blind.
void SeeingRoles(const std::vector<double>& seeingShare, PieceRoles& roles);

// The largest side of the box around the mesh's vertices: a standing
// character's height, or its arm span in a T-pose.
double CharacterSize(const TriangleMesh& mesh);
