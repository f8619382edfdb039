% Circuit: the native predicate takes the index origin of x, which a
% FlatZinc array no longer carries.
predicate tarvane_circuit(int: offset, array [int] of var int: x);
predicate fzn_circuit(array [int] of var int: x) = tarvane_circuit(min(index_set(x)), x);
