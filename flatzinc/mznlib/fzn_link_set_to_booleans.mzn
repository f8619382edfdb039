% Set and Booleans: the native predicate takes the index origin of b, which a
% FlatZinc array no longer carries.
predicate tarvane_link_set_to_booleans(var set of int: s, array [int] of var bool: b, int: offset);
predicate fzn_link_set_to_booleans(var set of int: s, array [int] of var bool: b) =
  tarvane_link_set_to_booleans(s, b, min(index_set(b)));
