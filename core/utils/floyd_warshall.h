#pragma once
// All-pairs shortest paths on a small weighted graph given as an N x N matrix, computed at once or
// spread over frames, with path reconstruction.
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/routine.h"

namespace Corvo::Utils {

class FloydWarshall {
 public:
  using Matrix = std::vector<std::vector<int>>;
  // Weight of a missing edge in the input, and cost of an unreachable pair in the result.
  static constexpr int Infinity = 99999;

  explicit FloydWarshall(int verticesCount);
  FloydWarshall(const FloydWarshall& other);
  FloydWarshall& operator=(const FloydWarshall& other);
  FloydWarshall(FloydWarshall&&) noexcept = default;
  FloydWarshall& operator=(FloydWarshall&&) noexcept = default;

  // The whole computation at once. Throws std::invalid_argument when adjMatrix is not N x N.
  void Calculate(const Matrix& adjMatrix);
  // The same computation as a frame-stepped routine for the caller to start on a component: at
  // most operationsCountInOneFrame cells (copies, then relaxation steps) per frame; completion
  // runs in the frame that finishes the last cell. The routine works on its own copy of the input
  // and keeps the result tables alive even if this object goes away first. Throws
  // std::invalid_argument (before any work) for a wrong matrix size, a count below 1 or a missing
  // completion.
  [[nodiscard]] engine::Routine CalculateRoutine(Matrix adjMatrix, int operationsCountInOneFrame,
                                                 std::function<void()> completion);

  [[nodiscard]] int GetVerticesCount() const { return state_->n; }
  // Throws std::out_of_range for a vertex outside [0, N).
  [[nodiscard]] int GetDistance(int vertex1, int vertex2) const;
  // v, the vertices passed on the way, then u. A vertex to itself gives {v}; an unreachable pair
  // gives an empty list. Throws std::out_of_range for a vertex outside [0, N).
  [[nodiscard]] std::vector<int> GetPath(int v, int u) const;

  // The result tables: cost[v][u] the shortest length (Infinity when none); path[v][u] the vertex
  // before u on that path (-1 when none, 0 on the diagonal). Partial while a routine runs.
  [[nodiscard]] const Matrix& cost() const { return state_->cost; }
  [[nodiscard]] const Matrix& path() const { return state_->path; }

 private:
  struct State {
    int n = 0;
    Matrix cost;
    Matrix path;
  };
  static void CopyCell(State& s, const Matrix& adj, int v, int u);
  static void RelaxCell(State& s, int k, int v, int u);
  static engine::Routine Run(std::shared_ptr<State> state, Matrix adj, int perFrame, std::function<void()> completion);
  void CheckMatrix(const Matrix& adjMatrix) const;
  void CheckVertex(int v) const;
  void GetPathUtil(std::vector<int>& list, int v, int u) const;

  std::shared_ptr<State> state_;
};

}  // namespace Corvo::Utils
