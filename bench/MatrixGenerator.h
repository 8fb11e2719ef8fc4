// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Synthetic excavation matrices for benchmarks and tests: phases of deposits lying on one to
// three deposits below, cuts reaching several phases down, some recorded redundant relations, a
// few contemporary groups and equal sets. Deterministic for a given seed.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class CHarrisMatrixDoc;

struct MatrixGeneratorOptions {
    int32_t strata = 1000;
    uint32_t seed = 1;
    // Average number of deposits in one phase.
    int32_t phaseWidth = 30;
    // Share of strata that are cuts with an extra relation several phases down.
    double cutShare = 0.10;
    // Share of strata with a recorded relation that a chain already implies.
    double redundantShare = 0.05;
    // Share of strata that belong to a contemporary group (pairs and triples of one phase).
    double groupShare = 0.03;
    // Share of strata that are equal sets of two or three members.
    double equalShare = 0.01;
    // Share of the deposits above the lowest phase that lie on a natural layer below everything
    // in place of deposits below; with any share above 0 the natural layer is made and the lowest
    // phase lies on it too.
    double naturalShare = 0.0;
};

struct SyntheticMatrix {
    struct Stratum {
        std::vector<std::string> labels;  // more than one for an equal set
        std::string comment;
        int32_t phase = 0;
    };
    std::string title;
    std::vector<Stratum> strata;
    // (later, earlier) indexes into `strata`.
    std::vector<std::pair<int32_t, int32_t>> relations;
    std::vector<std::vector<int32_t>> groups;
};

SyntheticMatrix GenerateMatrix(const MatrixGeneratorOptions& options);

// Fills a new document with the matrix the way a loaded, never laid out file looks: every
// stratum on level 1 side by side, relations without routes.
void BuildDocument(const SyntheticMatrix& matrix, CHarrisMatrixDoc& doc);

// Gives a document built by BuildDocument `phases` phases ("Phase 1" the latest) and puts each
// stratum into one by its place in the generated sequence, so that the phasing agrees with
// every relation. Runs without undo, as a bulk import would.
void AssignDocumentPhases(const SyntheticMatrix& matrix, CHarrisMatrixDoc& doc, int32_t phases);

// Writes the matrix as a list file (CR LF line ends), readable by the list import.
void WriteListFile(const SyntheticMatrix& matrix, std::ostream& out);

// Writes the matrix as a directed graph for the `dot` program.
void WriteDotFile(const SyntheticMatrix& matrix, std::ostream& out);

// Writes a document's strata (boxes labelled as drawn), relations and contemporary groups (one
// rank each) as a directed graph for the `dot` program.
void WriteDocumentDot(CHarrisMatrixDoc& doc, std::ostream& out);

// A diagram as Generate leaves it, built directly: 200 levels of 100 strata, every stratum related
// to one or two strata of the level below, every tenth one also to a stratum three levels down
// through two dummies; routing tracks computed.
void BuildLaidOutDiagram(CHarrisMatrixDoc& doc);

// One chain laid out as Generate leaves it: `strata` levels of one stratum each, every stratum
// lying on the next.
void BuildLaidOutChain(CHarrisMatrixDoc& doc, int32_t strata);
