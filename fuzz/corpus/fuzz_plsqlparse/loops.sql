declare s varchar2(100); begin
  for i in reverse 1..3 loop s := s || i; exit when i = 2; end loop;
  while length(s) < 10 loop s := s || 'x'; end loop;
  :o := s;
end;