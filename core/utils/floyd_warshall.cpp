/*
 * Fills a cost table and a predecessor table, first copying the input cells and then trying each
 * vertex as a stopover between each pair. Calculate does this in one call and Run in slices across
 * frames, both through CopyCell and RelaxCell on a State held by shared pointer. GetDistance reads
 * the costs, and GetPath follows predecessors backwards. A computation must finish before those
 * queries, as construction leaves only zeros.
 */
#include "core/utils/floyd_warshall.h"

#include <stdexcept>
#include <string>

namespace Corvo::Utils {

namespace {
FloydWarshall::Matrix Square(int n) {
  return FloydWarshall::Matrix(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n), 0));
}
}  // namespace

FloydWarshall::FloydWarshall(int verticesCount) : state_(std::make_shared<State>()) {
  // Tested before Square casts the count to an unsigned size, where -1 would become a huge
  // allocation.
  if (verticesCount < 0)
    throw std::invalid_argument("FloydWarshall: vertices count " + std::to_string(verticesCount) + " is negative");
  state_->n = verticesCount;
  state_->cost = Square(verticesCount);
  state_->path = Square(verticesCount);
}

FloydWarshall::FloydWarshall(const FloydWarshall& other) : state_(std::make_shared<State>(*other.state_)) {}

FloydWarshall& FloydWarshall::operator=(const FloydWarshall& other) {
  // The pointer is replaced, not the tables behind it, so a routine already running keeps filling
  // the old State and no longer affects this object.
  if (this != &other) state_ = std::make_shared<State>(*other.state_);
  return *this;
}

void FloydWarshall::CheckMatrix(const Matrix& adj) const {
  const auto n = static_cast<std::size_t>(state_->n);
  bool ok = adj.size() == n;
  for (std::size_t i = 0; ok && i < n; ++i) ok = adj[i].size() == n;
  if (!ok)
    throw std::invalid_argument("FloydWarshall: the adjacency matrix must be " + std::to_string(n) + " x " +
                                std::to_string(n));
}

void FloydWarshall::CheckVertex(int v) const {
  if (v < 0 || v >= state_->n)
    throw std::out_of_range("FloydWarshall: vertex " + std::to_string(v) + " is outside [0, " +
                            std::to_string(state_->n) + ")");
}

void FloydWarshall::CopyCell(State& s, const Matrix& adj, int v, int u) {
  const int c = adj[v][u];
  s.cost[v][u] = c;
  s.path[v][u] = v == u ? 0 : (c == Infinity ? -1 : v);
}

void FloydWarshall::RelaxCell(State& s, int k, int v, int u) {
  const int a = s.cost[v][k];
  const int b = s.cost[k][u];
  // Without the Infinity tests a missing edge plus a weight of -5 would give 99994 and pass for a
  // real path.
  if (a != Infinity && b != Infinity && a + b < s.cost[v][u]) {
    s.cost[v][u] = a + b;
    s.path[v][u] = s.path[k][u];
  }
}

void FloydWarshall::Calculate(const Matrix& adjMatrix) {
  CheckMatrix(adjMatrix);
  State& s = *state_;
  for (int v = 0; v < s.n; ++v)
    for (int u = 0; u < s.n; ++u) CopyCell(s, adjMatrix, v, u);
  // k must stay the outermost loop: each round relies on costs that already allow all
  // lower-numbered vertices as stopovers.
  for (int k = 0; k < s.n; ++k)
    for (int v = 0; v < s.n; ++v)
      for (int u = 0; u < s.n; ++u) RelaxCell(s, k, v, u);
}

engine::Routine FloydWarshall::CalculateRoutine(Matrix adjMatrix, int operationsCountInOneFrame,
                                                std::function<void()> completion) {
  CheckMatrix(adjMatrix);
  if (operationsCountInOneFrame < 1)
    throw std::invalid_argument("FloydWarshall.CalculateRoutine: operations per frame must be at least 1, got " +
                                std::to_string(operationsCountInOneFrame));
  if (!completion) throw std::invalid_argument("FloydWarshall.CalculateRoutine: a completion callback is required");
  return Run(state_, std::move(adjMatrix), operationsCountInOneFrame, std::move(completion));
}

// Parameters are taken by value because the coroutine uses them after its caller has returned;
// references could dangle at the first wait.
engine::Routine FloydWarshall::Run(std::shared_ptr<State> state, Matrix adj, int perFrame,
                                   std::function<void()> completion) {
  State& s = *state;
  int counter = 0;
  for (int v = 0; v < s.n; ++v)
    for (int u = 0; u < s.n; ++u) {
      // The wait comes before the cell that completes a batch: with perFrame 3 the first frame
      // handles two cells and later ones three. The counter carries over into the relaxation
      // loops.
      counter = (counter + 1) % perFrame;
      if (counter == 0) co_await engine::Wait::NextFrame();
      CopyCell(s, adj, v, u);
    }
  for (int k = 0; k < s.n; ++k)
    for (int v = 0; v < s.n; ++v)
      for (int u = 0; u < s.n; ++u) {
        counter = (counter + 1) % perFrame;
        if (counter == 0) co_await engine::Wait::NextFrame();
        RelaxCell(s, k, v, u);
      }
  completion();
}

int FloydWarshall::GetDistance(int vertex1, int vertex2) const {
  CheckVertex(vertex1);
  CheckVertex(vertex2);
  return state_->cost[vertex1][vertex2];
}

void FloydWarshall::GetPathUtil(std::vector<int>& list, int v, int u) const {
  const int p = state_->path[v][u];
  // Recursing before the push puts the vertices in travel order. For 0-1-2, path[0][2] is 1 and
  // path[0][1] is 0, which ends the recursion, so only 1 is added here.
  if (p != v) {
    GetPathUtil(list, v, p);
    list.push_back(p);
  }
}

std::vector<int> FloydWarshall::GetPath(int v, int u) const {
  CheckVertex(v);
  CheckVertex(u);
  if (v == u) return {v};
  if (state_->cost[v][u] == Infinity || state_->path[v][u] < 0) return {};
  std::vector<int> list{v};
  GetPathUtil(list, v, u);
  list.push_back(u);
  return list;
}

}  // namespace Corvo::Utils
