#pragma once

#include <string>

// Which of our joints a motion capture file's joint stands for, by its
// name, in the usual naming schemes:
//
//   ours        capture libraries (CMU, Mixamo)  3ds Max Biped     Unreal, VRM / Unity     by place
//   hip         Hips                             Pelvis            pelvis, hips            Hip(s)
//   lCollar     LeftShoulder                     L Clavicle        clavicle_l, leftShoulder
//   lShldr      LeftArm                          L UpperArm        upperarm_l, leftUpperArm LeftShoulder*
//   lForearm    LeftForeArm                      L Forearm         lowerarm_l, leftLowerArm LeftElbow
//   lHand       LeftHand                         L Hand            hand_l, leftHand        LeftWrist
//   lThigh      LeftUpLeg                        L Thigh           thigh_l, leftUpperLeg   LeftHip
//   lShin       LeftLeg                          L Calf            calf_l, leftLowerLeg    LeftKnee
//   lFoot       LeftFoot                         L Foot            foot_l, leftFoot        LeftAnkle
//   neckDummy   Neck                             Neck              neck_01, neck
//   head        Head                             Head              head
//   figureHair  HeadTop_End                                        head_end
//
// and our own names (hip, lCollar, lShldr, ..., neckDummy, figureHair), the
// right side alike. A name is taken apart into words (at blanks,
// underscores, dots, colons and changes of case: "mixamorig:LeftUpLeg" is
// left, up, leg); a namespace before a colon and words before the known
// ones ("Bip01", "J_Bip") are set aside, and the side may be a word of its
// own anywhere ("L", "l", "Left", "_l", ".L"). Twist, roll, finger and toe
// joints ("LeftForeArmRoll", "LeftHandIndex1", "LeftToeBase", "LHipJoint")
// stand for none of ours. The spine's joints between the hips and the
// neck, and the neck's between its base and the head, are not told by
// name (schemes number them differently): MotionRetarget.h places them.
// (*) A LeftShoulder whose next joint down the arm is an elbow or forearm
// is the upper arm, as where joints are named by their place.

// Our joint's name ("lThigh"), "neck" for a name of the neck ("Neck",
// "neck_01", "Neck1": the first of them from the hips is neckDummy's), or
// "" for none.
std::string CaptureJointCounterpart(const std::string& captureName);
