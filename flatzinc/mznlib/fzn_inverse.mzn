% Inverse: the native predicate takes the index origins of both arrays.
predicate tarvane_inverse(array [int] of var int: f, int: of, array [int] of var int: invf, int: oinvf);
predicate fzn_inverse(array [int] of var int: f, array [int] of var int: invf) =
  tarvane_inverse(f, min(index_set(f)), invf, min(index_set(invf)));
