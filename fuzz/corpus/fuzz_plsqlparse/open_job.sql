declare h number; begin
  h := dbms_datapump.open(operation => 'EXPORT', job_mode => 'SCHEMA', job_name => :jname);
  dbms_datapump.add_file(h, 'exp.dmp', 'DATA_PUMP_DIR');
  dbms_datapump.start_job(h);
  :hd := h;
end;