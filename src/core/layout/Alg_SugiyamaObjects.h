// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dummies and segments of the classic layout's working copy made as document objects,
// from the routes the one-sweep routing laid into it (state.routes). Each step walks memory
// in the order it was made: the dummies in node-list order, the segments in segment-list
// order, then each dummy's two segments and its place. Following the routes from one dummy to
// the next would jump about among millions of objects.
struct Alg_SugiyamaState;

// Every step below in turn, right after the routing.
void Alg_MaterializeRoutes(Alg_SugiyamaState& state);
// Makes the dummies (state.madeDummies) and fills the node list in the working copy's order.
// It reads no place and leaves the working copy as it is, so it can run during placement: the
// dummies get their places and join the working copy in Alg_LinkDummies.
void Alg_MakeNodes(Alg_SugiyamaState& state);
// Gives the objects the working copy already holds their places.
void Alg_PlaceObjects(Alg_SugiyamaState& state);
// The segments of every route (state.madeSegments), with their tracks when prepared.
void Alg_MakeSegments(Alg_SugiyamaState& state);
// Each dummy gets its two segments, its place, and its place in the working copy.
void Alg_LinkDummies(Alg_SugiyamaState& state);
