/*
 * Holds the 21-bone humanoid skeleton as a table in creation order, with each row naming its
 * parent by row index and giving its offset from that parent as fractions of the drag box's width
 * and height. Each parent row comes before its children, so the builder always creates a parent
 * before it adds the parent's children. ScaledOffset turns a row's factors into a position.
 */
#include "BoneTemplate.h"

namespace {
// Gives the row numbers in table order, so that parent fields name rows by position; the
// enumerators must keep the same order as the table's rows.
enum Row { kHip, kAbdomen, kChest, kNeckDummy, kLCollar, kLShldr, kLForearm, kLHand, kRCollar, kRShldr, kRForearm,
           kRHand, kNeck, kHead, kFigureHair, kLThigh, kLShin, kLFoot, kRThigh, kRShin, kRFoot };
}

// The factors are the single-precision values nearest the decimals written;
// an "r" bone's x factor is the exact negation of its "l" twin's.
const BoneTemplateRow kBoneTemplate[kBoneCount] = {
    {L"hip", -1, 0.0f, 0.1f, false},
    {L"abdomen", kHip, 0.0f, 0.05f, true},
    {L"chest", kAbdomen, 0.0f, 0.08f, false},
    {L"neckDummy", kChest, 0.0f, 0.1f, false},
    {L"lCollar", kChest, 0.05f, 0.1f, false},
    {L"lShldr", kLCollar, 0.15f, 0.0f, false},
    {L"lForearm", kLShldr, 0.25f, 0.0f, false},
    {L"lHand", kLForearm, 0.25f, 0.0f, false},
    {L"rCollar", kChest, -0.05f, 0.1f, false},
    {L"rShldr", kRCollar, -0.15f, 0.0f, false},
    {L"rForearm", kRShldr, -0.25f, 0.0f, false},
    {L"rHand", kRForearm, -0.25f, 0.0f, false},
    {L"neck", kNeckDummy, 0.0f, 0.06f, false},
    {L"head", kNeck, 0.0f, 0.06f, false},
    {L"figureHair", kHead, 0.0f, 0.03f, false},
    {L"lThigh", kHip, 0.15f, -0.08f, false},
    {L"lShin", kLThigh, 0.0f, -0.25f, false},
    {L"lFoot", kLShin, 0.0f, -0.25f, false},
    {L"rThigh", kHip, -0.15f, -0.08f, false},
    {L"rShin", kRThigh, 0.0f, -0.25f, false},
    {L"rFoot", kRShin, 0.0f, -0.25f, false},
};

// For example, lShldr (0.15, 0.0) in a box 40 wide and 20 high gives (6, 0, z). The z value passes
// through unscaled, and the builder always passes 0.
Vector3 ScaledOffset(float xFactor, float yFactor, float z, float width, float height)
{
    return Vector3(xFactor * width, yFactor * height, z);
}
