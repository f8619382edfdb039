// FlatZinc texts of the queens and Golomb-ruler models, written the way a
// MiniZinc compiler writes them, for the front end's tests and benchmarks.
#pragma once

#include <string>

namespace FznModels {

/// n queens, q_i in 0..n-1: all-different rows and diagonals (the diagonals
/// through defined variables q_i + i and q_i - i), value propagation, first
/// fail.
inline std::string queens(int n) {
  std::string t, q, up, down;
  for (int i = 0; i < n; ++i) {
    std::string s = std::to_string(i);
    t += "var 0.." + std::to_string(n - 1) + ": q" + s + ";\n";
    t += "var int: u" + s + " :: var_is_introduced :: is_defined_var;\n";
    t += "var int: d" + s + " :: var_is_introduced :: is_defined_var;\n";
    q += (i ? ", q" : "q") + s;
    up += (i ? ", u" : "u") + s;
    down += (i ? ", d" : "d") + s;
  }
  t += "array [1.." + std::to_string(n) + "] of var int: q :: output_array([1.." + std::to_string(n) + "]) = [" + q +
       "];\n";
  for (int i = 0; i < n; ++i) {
    std::string s = std::to_string(i);
    t += "constraint int_lin_eq([1, -1], [u" + s + ", q" + s + "], " + s + ") :: defines_var(u" + s + ");\n";
    t += "constraint int_lin_eq([1, -1], [d" + s + ", q" + s + "], -" + s + ") :: defines_var(d" + s + ");\n";
  }
  t += "constraint fzn_all_different_int(q) :: value_propagation;\n";
  t += "constraint fzn_all_different_int([" + up + "]) :: value_propagation;\n";
  t += "constraint fzn_all_different_int([" + down + "]) :: value_propagation;\n";
  t += "solve :: int_search(q, first_fail, indomain_min, complete) satisfy;\n";
  return t;
}

/// Golomb ruler with n marks m_i in 0..n*n, m_0 = 0, increasing, all
/// differences distinct (bounds consistency); minimises the last mark, which
/// is printed as length.
inline std::string golomb(int n) {
  std::string t, m, d, top = std::to_string(n * n);
  for (int i = 0; i < n; ++i) {
    t += "var 0.." + top + ": m" + std::to_string(i) + (i == 0 ? " = 0" : "") + ";\n";
    m += (i ? ", m" : "m") + std::to_string(i);
  }
  t += "var 0.." + top + ": length :: output_var = m" + std::to_string(n - 1) + ";\n";
  std::string cons;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      std::string dij = "d" + std::to_string(i) + "_" + std::to_string(j);
      t += "var 1.." + top + ": " + dij + " :: var_is_introduced :: is_defined_var;\n";
      cons += "constraint int_lin_eq([1, -1, -1], [m" + std::to_string(j) + ", m" + std::to_string(i) + ", " + dij +
              "], 0) :: defines_var(" + dij + ");\n";
      d += (d.empty() ? "" : ", ") + dij;
    }
  t += "array [1.." + std::to_string(n) + "] of var int: m = [" + m + "];\n";
  for (int i = 0; i + 1 < n; ++i)
    t += "constraint int_lt(m" + std::to_string(i) + ", m" + std::to_string(i + 1) + ");\n";
  t += cons;
  t += "constraint fzn_all_different_int([" + d + "]);\n";
  t += "solve :: int_search(m, input_order, indomain_min, complete) minimize length;\n";
  return t;
}

}  // namespace FznModels
